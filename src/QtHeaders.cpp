// Nothing to compile: this library exists to parse Qt's headers once for every library of ours.
