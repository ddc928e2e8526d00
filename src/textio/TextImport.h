// TextImport: (being written)
#pragma once
