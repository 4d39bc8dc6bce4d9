// frame_state.h - what the main frame shows and asks on behalf of the engine.
//
// The frame's status strip carries three fields beside its message: the
// current workfile, the default database, and the break hint while a
// program runs or else the data path. They are recomputed whenever the strip
// is painted. Closing the frame asks every workfile window (last opened
// first) and then every text window whether it may close: each one that
// agrees closes at once, one that refuses keeps the program running.
#pragma once

#include <string>

struct FrameStatusFields {
    std::string workfile; // "WF = " and the current workfile's name in lower case, or "WF = none"
    std::string database; // "DB = " and the default database's name in lower case
    std::string third;    // the break hint while a program runs, else "Path = " and the data folder
};

FrameStatusFields frameStatusFields();
// The frame's data-transfer flag: while set (a remote data service is
// transferring) the third field reads "F1 key cancels data transfer".
void setFrameDataTransfer(bool running);

// TQuarixMDIClient::CanClose: every workfile window, then every text,
// program and database window, from the last to the first while no error is
// pending; those that agree close at once. A pending error at the end is
// reported and the answer is false.
bool canCloseClient();
// TQuarixFrame::CanClose: the client's answer; when it refuses the pending
// error is reported.
bool frameCanClose();
