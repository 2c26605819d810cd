#pragma once

// How a run ends.
enum class RunEnding {
  normal,       // the closing screen returned after a key
  interrupted,  // the break key, or a hang-up
  failed,       // a step raised a RunError
};
