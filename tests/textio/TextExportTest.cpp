#include "textio/TextExport.h"
