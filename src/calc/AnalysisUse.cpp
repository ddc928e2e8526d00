#include "calc/AnalysisUse.h"
