// libFuzzer entry: arbitrary bytes as a profile file.
#include "FuzzProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrelle::fuzz::LoadProfileBytes(data, size);
    return 0;
}
