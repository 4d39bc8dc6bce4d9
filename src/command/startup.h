// startup.h - the start-up and shutdown steps of the engine that draw nothing.
//
// Both the desktop program and `quarix -b` run these before any text
// routine, object or computation, and the shutdown steps after the last one.
#pragma once

// Sizes the text scratch buffers, sets the missing value, installs the
// floating-point trap handler, gives the workfile its series services and
// the file layer its record readers, installs the window hooks, opens the
// command window, makes the ring of temporary scalars and records the
// program folder.
void startEngine(const char* executablePath);
// Installs every service a layer gives the layers below it
// (core/engine_services.h and the layers' own hook tables), and opens
// nothing. Idempotent; the unit tests run it before every test, so a test
// that replaced a service leaves none of it to the next.
void installEngineServices();
// Closes every window and the open workfiles, destroys the ring of temporary scalars and frees
// the scratch buffers.
void shutdownEngine();
