# Windows tests of the archiver library and the reusable message box catcher.

kopra_test(message_box_catcher_tests message_box_catcher_test.cpp)
