/* The executable of a framework bundle for the bundle-loading tests. */
int voq_image_test_answer(void) { return 42; }
