// startup.h - the start-up and shutdown steps of the engine that draw nothing.
//
// Both the desktop program and `quarix -b` run these before any text
// routine, object or computation, and the shutdown steps after the last one.
#pragma once

// Sizes the text scratch buffers, sets the missing value, installs the
// floating-point trap handler, gives the workfile its series services and
// records the program folder.
void startEngine(const char* executablePath);
// Frees the scratch buffers.
void shutdownEngine();
