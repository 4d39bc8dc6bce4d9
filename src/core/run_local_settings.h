// run_local_settings.h - settings that a headless run keeps to itself.
//
// The data folder that CD reaches and the default database that a run
// chooses belong to that run. The desktop writes them to the settings file
// so that its next session starts where the last one ended; a headless run
// (`quarix -b`) must not: it starts in the documents folder with no default
// database, whatever an earlier run did, and writes neither back. The flag is
// set before the settings are loaded.
#pragma once

void setRunLocalSettings(bool runLocal);
bool runLocalSettings();
