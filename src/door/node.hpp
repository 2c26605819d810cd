#pragma once

// A board's node numbers run from 1 (or 0, the local console) to this.
inline constexpr int highest_node = 65535;
