#pragma once

// Whether writing a snapshot to `snapshotPath` would put it in place of the
// circuit file at `circuitPath`: the same file under any name, relative or
// absolute, through a symbolic link or as a hard link.
bool snapshotWouldReplaceCircuit(const char* snapshotPath, const char* circuitPath);
