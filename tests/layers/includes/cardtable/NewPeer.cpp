#include "cardtable/CardRowLayout.h"
#include "launch/Main.h"
