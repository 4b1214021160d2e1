# The demo browser reading listings over arbitrary bytes.
kopra_fuzz_target(listing_line listing_line_fuzz.cpp LIBS quillet_core)
