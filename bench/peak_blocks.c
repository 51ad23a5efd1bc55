// Preload shim for bench/peak_blocks.py: records every heap block of 256 KB or more with its call
// stack, and at the largest resident set seen before a large block is freed or resized, how many
// of each live block's pages are resident (mincore). Written at exit to $PEAK_BLOCKS_OUT (default
// peak_blocks.out). Build: gcc -O1 -shared -fPIC -o peak_blocks.so bench/peak_blocks.c -ldl
// Run:   LD_PRELOAD=./peak_blocks.so PROGRAM ARGS...; python3 bench/peak_blocks.py peak_blocks.out
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <stdint.h>

// Interposes malloc, calloc, realloc and free and keeps a table of the large live blocks. Once
// init has found the real functions, the wrappers forward to them; add enters a block after its
// allocation, while drop takes it out before a free or resize and leads to snapshot, which copies
// the table when resident memory is at its highest so far. The per-thread flag inside marks the
// shim's own work, so that its allocations stay out of the table. At exit, report writes out the
// last snapshot.
#define MAXB 20000
#define DEPTH 8
#define MINSZ (256 * 1024)
typedef struct { void *p; size_t sz; void *bt[DEPTH]; int nbt; } Blk;
static Blk blk[MAXB]; static int nblk;
static Blk snap[MAXB]; static size_t snapRes[MAXB]; static int nsnap; static long snapRss, maxRss;
static void *(*rmalloc)(size_t); static void *(*rcalloc)(size_t, size_t);
static void *(*rrealloc)(void *, size_t); static void (*rfree)(void *);
static __thread int inside;
// Serves requests that arrive while dlsym is still looking up the real functions, since dlsym may
// itself allocate. Sizes round up to 16, so a request for 20 bytes moves bootUsed by 32; free
// ignores pointers into this array.
static char boot[1 << 16]; static size_t bootUsed;

static void init(void) {
  if (rmalloc) return;
  rmalloc = dlsym(RTLD_NEXT, "malloc"); rcalloc = dlsym(RTLD_NEXT, "calloc");
  rrealloc = dlsym(RTLD_NEXT, "realloc"); rfree = dlsym(RTLD_NEXT, "free");
}
static long rssPages(void) {
  FILE *f = fopen("/proc/self/statm", "r"); long a = 0, b = 0;
  if (f) { if (fscanf(f, "%ld %ld", &a, &b) != 2) b = 0; fclose(f); }
  return b;
}
static size_t resident(void *p, size_t sz) {
  long pg = sysconf(_SC_PAGESIZE);
  // The start rounds up and the end down, so pages shared with neighbouring data are not counted.
  // With 4096-byte pages, a block of 0x3000 bytes at 0x1010 gives a = 0x2000 and e = 0x4000: two
  // pages.
  uintptr_t a = ((uintptr_t)p + pg - 1) & ~(uintptr_t)(pg - 1), e = ((uintptr_t)p + sz) & ~(uintptr_t)(pg - 1);
  if (e <= a) return 0;
  size_t n = (e - a) / pg; static unsigned char vec[1 << 22];
  if (n > sizeof vec) n = sizeof vec;
  if (mincore((void *)a, n * pg, vec) != 0) return 0;
  size_t r = 0; for (size_t i = 0; i < n; i++) r += vec[i] & 1;
  return r * pg;
}
static void snapshot(void) {
  long r = rssPages();
  if (r < maxRss) return;
  maxRss = r; snapRss = r; nsnap = nblk;
  for (int i = 0; i < nblk; i++) { snap[i] = blk[i]; snapRes[i] = resident(blk[i].p, blk[i].sz); }
}
static void add(void *p, size_t sz) {
  if (!p || sz < MINSZ || nblk >= MAXB) return;
  inside = 1; blk[nblk].p = p; blk[nblk].sz = sz; blk[nblk].nbt = backtrace(blk[nblk].bt, DEPTH); nblk++; inside = 0;
}
static int drop(void *p) {
  // The last entry fills the gap, so the order of the table changes.
  for (int i = 0; i < nblk; i++) if (blk[i].p == p) { blk[i] = blk[--nblk]; return 1; }
  return 0;
}
void *malloc(size_t s) {
  if (!rmalloc) { if (inside) { void *p = boot + bootUsed; bootUsed += (s + 15) & ~15ul; return p; } inside = 1; init(); inside = 0; }
  void *p = rmalloc(s); if (!inside) add(p, s); return p;
}
void *calloc(size_t a, size_t b) {
  if (!rcalloc) { void *p = boot + bootUsed; bootUsed += (a * b + 15) & ~15ul; memset(p, 0, a * b); return p; }
  void *p = rcalloc(a, b); if (!inside) add(p, a * b); return p;
}
void *realloc(void *o, size_t s) {
  init();
  // The old entry goes before the real call, which may release the address for reuse.
  int had = 0; if (!inside && o) { inside = 1; had = drop(o); if (had) snapshot(); inside = 0; }
  void *p = rrealloc(o, s); if (!inside) add(p, s); return p;
}
void free(void *p) {
  if ((char *)p >= boot && (char *)p < boot + sizeof boot) return;
  init();
  if (!inside && p) { inside = 1; if (drop(p)) snapshot(); inside = 0; }
  rfree(p);
}
__attribute__((destructor)) static void report(void) {
  inside = 1;
  FILE *f = fopen(getenv("PEAK_BLOCKS_OUT") ? getenv("PEAK_BLOCKS_OUT") : "peak_blocks.out", "w");
  if (!f) return;
  long pg = sysconf(_SC_PAGESIZE);
  fprintf(f, "RSS %.1f MB at snapshot, %d blocks\n", snapRss * pg / 1e6, nsnap);
  for (int i = 0; i < nsnap; i++) {
    fprintf(f, "BLK %zu %zu", snap[i].sz, snapRes[i]);
    // Frame 0 is the shim's own. Offsets from the module's load address do not depend on where it
    // was loaded.
    for (int k = 1; k < snap[i].nbt; k++) {
      Dl_info d; if (dladdr(snap[i].bt[k], &d) && d.dli_fname) fprintf(f, " %s+%lx", d.dli_fname, (unsigned long)((char *)snap[i].bt[k] - (char *)d.dli_fbase));
      else fprintf(f, " ?");
    }
    fputc('\n', f);
  }
  fclose(f);
}
