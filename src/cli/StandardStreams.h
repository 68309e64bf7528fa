#pragma once

#include <cstdio>
#include <string>

// kiv-cli's writes to standard output and standard error, each one checked: a result that does not reach
// its stream is lost, and a lost result must never look like success.

// Writes text and a line feed to stream and flushes it; false when any of it failed (for standard
// output, said with ReportLostOutput).
bool WriteLine(std::FILE* stream, const std::string& text);
// Writes text as it is to stream and flushes it; false when any of it failed (as above).
bool WriteText(std::FILE* stream, const std::string& text);

// Says on standard error, once, that standard output could not be written: "kiv-cli: Cannot write the
// file standard output: WHY", why being "it is closed" when it was closed at the start, otherwise the
// reason of error (an errno value; 0 when none is known, and nothing is added).
void ReportLostOutput(int error);

// Opens /dev/null on each of standard input, output and error that was closed when the program started,
// so that no file kiv-cli opens takes its number and passes for it (">&-" would otherwise send the report
// into the first compared file's descriptor). Called first by main(). Standard output closed so is still
// no place for a result: writing to it fails. Standard error closed so takes the messages unseen.
void ReserveClosedStandardStreams();
// Standard output was closed when the program started.
bool StandardOutputWasClosed();

// The exit status once both streams are flushed and closed: status itself, or 2 when standard output
// could not be flushed or closed (said on standard error) or standard error could not. A stream that was
// closed before the program started and never written to is no failure.
int CloseStandardStreams(int status);
