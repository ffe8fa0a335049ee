/* A loadable bundle for the CFBundle tests. */
__attribute__((visibility("default"))) int VOQTestKitCounter = 7;

__attribute__((visibility("default"))) int VOQTestKitAnswer(void) { return 42; }
