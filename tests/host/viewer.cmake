# Viewer: template matching and the start-up rules.
kopra_test(viewer_host_tests
  viewer_core_test.cpp
  viewer_text_test.cpp
  viewer_listing_test.cpp
  LIBS tambor_core)
