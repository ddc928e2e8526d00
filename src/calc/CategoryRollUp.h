// CategoryRollUp: (being written)
#pragma once
