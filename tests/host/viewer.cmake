# Viewer: template matching, the start-up rules, printed pages and the preview.
kopra_test(viewer_host_tests
  viewer_core_test.cpp
  viewer_text_test.cpp
  viewer_listing_test.cpp
  viewer_print_layout_test.cpp
  LIBS tambor_core)
