#include "textio/TextImport.h"
