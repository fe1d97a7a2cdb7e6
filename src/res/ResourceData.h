#pragma once
// Registers every resource of the program (strings, menus 128/129/146,
// accelerators 128, toolbar 128 and icons 128/129)
// into the registry of platform/Resources.h. Call once at start-up (and in
// tests) before anything looks a resource up; calling again is harmless.
// Resource numbers are in res/Resource.h.

namespace kestrelle::res {

void RegisterAll();

}  // namespace kestrelle::res
