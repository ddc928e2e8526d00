// AnalysisUse: (being written)
#pragma once
