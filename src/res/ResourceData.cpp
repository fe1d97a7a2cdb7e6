#include "res/ResourceData.h"

namespace kestrelle::res {

void RegisterAll() {}

}  // namespace kestrelle::res
