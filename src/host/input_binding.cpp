/*
 * Defined here because the header only forward-declares Input, whose buttonDown decides.
 */
#include "host/input_binding.h"

#include "host/services.h"

namespace host {

bool InputBinding::buttonDown(const Input& input) const { return input.buttonDown(*this); }

}  // namespace host
