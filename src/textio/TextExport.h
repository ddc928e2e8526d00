// TextExport: (being written)
#pragma once
