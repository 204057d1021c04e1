#pragma once
// A collaborator that a class cannot do without, checked once where the class is made: a wire
// that was forgotten stops the start at once with its name, instead of leaving a command that
// later, silently, does nothing. Any thread (it only reads the callable).

#include <stdexcept>
#include <string>

// The callable itself; throws std::invalid_argument naming it when it is empty.
template <class F>
F Required(F hook, const char* name)
{
    if (!hook)
        throw std::invalid_argument(std::string(name) + " is not wired");
    return hook;
}
