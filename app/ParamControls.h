#pragma once
// The window's controls of a parameter, found by the names the catalogue gives them, so that no
// handler keeps a list of its own of which control shows which parameter.

#include "app/Umain.h"

namespace tovik {

// The component named `name` when it is a T; nullptr for no name or another kind of component.
template <class T>
T* ControlNamed(const TFrmMain& form, const char* name) {
  return name ? dynamic_cast<T*>(form.FindComponent(name)) : nullptr;
}

}  // namespace tovik
