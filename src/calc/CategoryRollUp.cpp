#include "calc/CategoryRollUp.h"
