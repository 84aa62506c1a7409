// A logic file that reaches into its ui subfolder by the folder beside it.
#include "Logic.h"
#include "ui/Window.h"
