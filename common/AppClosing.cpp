/*
 * Defines the closing flag, which is false until shutdown begins.
 */
#include "common/AppClosing.h"

std::atomic<bool> AppClosing{false};
