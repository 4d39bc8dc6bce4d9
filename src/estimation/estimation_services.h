// estimation_services.h - what the estimation module installs in the engine at start-up.
//
// The object factory's readers of the equation records: equations (class
// 19), their estimates (17) and estimation statistics (18).
#pragma once

// Installs the readers. Idempotent.
void installEstimationServices();
