/* libvips in-process for bench/scaling/peers.sh: resizes raw premultiplied RGBA with
 * vips_resize (Lanczos-3 at the given reducing gap; 0 for none), times the median of
 * RUNS evaluations into memory (no start-up, no file formats), writes the last result.
 *
 *   vips_peer IN W H OUT OW OH GAP RUNS     prints the median in milliseconds
 */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vips/vips.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  if (argc != 9 || VIPS_INIT(argv[0])) {
    fprintf(stderr, "usage: vips_peer IN W H OUT OW OH GAP RUNS\n");
    return 2;
  }
  const int w = atoi(argv[2]), h = atoi(argv[3]), ow = atoi(argv[5]), oh = atoi(argv[6]);
  const double gap = atof(argv[7]);
  const int runs = atoi(argv[8]);
  size_t size = (size_t)w * h * 4;
  unsigned char* pixels = malloc(size);
  FILE* f = fopen(argv[1], "rb");
  if (!pixels || !f || fread(pixels, 1, size, f) != size) return 1;
  fclose(f);
  vips_cache_set_max(0); /* every run computes */
  double* t = malloc(sizeof(double) * (runs + 1));
  void* result = NULL;
  size_t length = 0;
  for (int i = 0; i <= runs; ++i) { /* the first run warms up */
    double start = now_ms();
    VipsImage* in = vips_image_new_from_memory(pixels, size, w, h, 4, VIPS_FORMAT_UCHAR);
    VipsImage* out = NULL;
    if (!in || vips_resize(in, &out, (double)ow / w, "vscale", (double)oh / h, "kernel",
                           VIPS_KERNEL_LANCZOS3, "gap", gap, NULL))
      vips_error_exit(NULL);
    g_free(result);
    result = vips_image_write_to_memory(out, &length);
    t[i] = now_ms() - start;
    if (vips_image_get_width(out) != ow || vips_image_get_height(out) != oh) {
      fprintf(stderr, "vips_peer: got %dx%d\n", vips_image_get_width(out),
              vips_image_get_height(out));
      return 1;
    }
    g_object_unref(out);
    g_object_unref(in);
  }
  qsort(t + 1, runs, sizeof(double), compare);
  f = fopen(argv[4], "wb");
  if (!f || fwrite(result, 1, length, f) != length) return 1;
  fclose(f);
  printf("%.3f\n", t[1 + runs / 2]);
  return 0;
}
