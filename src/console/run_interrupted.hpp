#pragma once

// Thrown when the break key (Ctrl+Break, Ctrl+C while editing) or a hang-up
// ends the run; it unwinds to the form driver, which ends the run as interrupted.
struct RunInterrupted {};
