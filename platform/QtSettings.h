#pragma once
// The program reads and stores no settings. Qt's colour dialog keeps its
// custom colours in the settings file all of the user's Qt programs share
// (QtProject.conf), read when it first opens and written when it goes, so one
// run would start where another left off.

namespace platform {

// Points Qt's settings files at /dev/null, where none can exist or be made,
// for the whole process: custom colours last the run. Call once at start-up;
// only Qt's own settings go through QSettings in this program.
void KeepNoQtSettings();

}  // namespace platform
