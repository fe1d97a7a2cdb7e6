#pragma once
// Registers the program's message strings and icons
// into the registry of platform/Resources.h. Call once at start-up (and in
// tests) before anything looks a resource up; calling again is harmless.
// Resource numbers are in res/Resource.h.

namespace kestrelle::res {

void RegisterAll();

}  // namespace kestrelle::res
