# The archiver table, command lines and message texts of the archiver library.
kopra_test(archiver_invocation_tests archiver_invocation_test.cpp LIBS kopra_core)
