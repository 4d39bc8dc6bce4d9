// startup.h - the start-up and shutdown steps of the engine that draw nothing.
//
// Both the desktop program and `quarix -b` run these before any text
// routine, object or computation, and the shutdown steps after the last one.
#pragma once

#include <memory>
#include <string>

class TQuarixIni;

// Sizes the text scratch buffers, sets the missing value, installs the
// floating-point trap handler, ignores the file-size signal, gives the
// workfile its series services and the file layer its record readers,
// installs the window hooks, opens the command window, makes the ring of
// temporary scalars, seeds the default random generator from the clock and
// records the program folder. Then checks that there
// is a data folder, where relative names go: false, with the reason in
// problem when given, when it neither exists nor can be made. The engine is
// started either way and wants shutdownEngine.
bool startEngine(const char* executablePath, std::string* problem = nullptr);
// The process-wide globals of the engine, the part of startEngine that
// opens nothing: the missing value, the layers' start-up hooks (their
// services; skipped when skipModuleHooks is set), the floating-point trap
// handler, the clock-seeded default random generator and the ring of
// temporary scalars. Returns 1.
int initApplicationGlobals(int skipModuleHooks);
// Releases what initApplicationGlobals made; safe to call more than once
// (only the first call after a start-up releases anything).
void shutdownApplication();
// Installs every service a layer gives the layers below it
// (core/engine_services.h) but the program's own (`ProgramServices`), in
// layer order, and opens nothing. Idempotent; the unit tests run it before every test, so a test
// that replaced a service leaves none of it to the next.
void installEngineServices();
// The settings of the run: a settings object made, installed as quarixIni
// and loaded ("Quarix32.ini" and the other files of the settings folder),
// then the defaults of new graphs that "Graph.ini" keeps. Both the desktop
// and `quarix -b` read them; the caller keeps the object past
// shutdownEngine and clears quarixIni before it goes.
std::unique_ptr<TQuarixIni> loadRunSettings();
// Closes every window and the open workfiles, then shutdownApplication, and
// frees the scratch buffers.
void shutdownEngine();
