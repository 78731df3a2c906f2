#pragma once

// The runtime's rand() scaled by 1/32767: a float from 0 to 1 inclusive.
float randomUnit();
