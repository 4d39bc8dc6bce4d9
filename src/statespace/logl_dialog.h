// logl_dialog.h - the likelihood object's use of the "MLAdvEst" estimation dialog.
//
// The dialog and its record are those of statespace/ml_est_dialog.h, shared
// with the state space object; the likelihood object keeps one record for
// the whole run, so that the dialog opens on the last settings typed.
#pragma once

#include "statespace/ml_est_dialog.h"

using MLEEstRecord = MLEstRecord;

// The shared record the dialog works through, for the whole run.
MLEEstRecord& mleTransferRecord();
