// What sfx_bench needs of the system beyond the product's file layer, for
// its native and its Windows build.
#pragma once

// Seconds from a steady clock.
double BenchSeconds();
// The process's peak resident memory, KiB.
long BenchPeakResidentKiB();
// Where --check sends the members.
extern const char kBenchNullDevice[];
// Makes every missing folder of a "/"-separated folder path.
void BenchMakeFolders(const char* folder);
