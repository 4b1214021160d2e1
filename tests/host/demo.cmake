# Demo archive browser: its layout and naming rules, without any window.
kopra_test(demo_host_tests
  demo_rules_test.cpp
  LIBS quillet_core)
