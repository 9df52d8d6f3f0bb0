// A DLL that a test plants beside a program (and in its current folder)
// to see whether LoadLibraryA by bare name finds it.
#include <windows.h>

extern "C" __declspec(dllexport) int PlantedMark() { return 4711; }
