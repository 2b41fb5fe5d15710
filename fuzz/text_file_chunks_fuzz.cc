// The text_file target over files longer than one read of the reader, so that
// reads cross from one buffered chunk into the next; slower per input, so a
// target of its own.
#define TEXT_FILE_PAST_ONE_READ
#include "text_file_fuzz.cc"
