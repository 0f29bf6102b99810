#pragma once
// Standard input, output and error that the caller closed (`ZTC ... >&-`).
//
// A closed stream's number is free, and the next file the program opens
// takes the lowest free number: with standard output closed, the first
// output file became descriptor 1 and the messages meant for the terminal
// were written into the user's CSV. Each closed one is opened on /dev/null
// instead, so what is written to it goes nowhere.

namespace platform {

// Called once at start-up, before the program opens any file.
void openClosedStandardStreams();

}  // namespace platform
