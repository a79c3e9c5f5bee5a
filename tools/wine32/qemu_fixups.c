/* Preloaded into every i386 process of the private 32-bit Wine: mends two
 * ways in which qemu-user differs from a real kernel that Wine relies on.
 *
 * Trap numbers. qemu-user leaves the trap number of an i386 signal frame
 * at -1, but Wine's i386 signal handlers choose the Windows exception by
 * it: an access violation becomes an illegal instruction and the program
 * hangs. This library stands in for sigaction() and puts a wrapper in
 * front of each fault-signal handler that fills in the number the kernel
 * would have given, then calls the real handler.
 *
 * Address space. qemu reserves the whole span of Wine's preloader, from its
 * headers at 0x08048000 to its code at 0x7d400000, where a kernel maps only
 * the segments. Wine reserves the low part for Windows itself and leaves
 * 0x68000000-0x7f000000 to the Unix side; with qemu's reservation still on
 * it, a process has a few MB there until Windows start-up hands back memory,
 * so early mappings such as a 20 MB font collection fail. A constructor
 * releases what is left of that reservation before Wine starts.
 *
 * Built with the host's compiler for i386 without any C library headers
 * (the host has none for i386), so it declares the little it needs itself:
 * the glibc i386 layouts below never change. */

typedef unsigned int u32;

enum {
  SIGNAL_ILL = 4, SIGNAL_TRAP = 5, SIGNAL_BUS = 7, SIGNAL_FPE = 8, SIGNAL_SEGV = 11,
  SIGNAL_LIMIT = 65,
  SA_SIGINFO_FLAG = 4,
  SI_KERNEL_CODE = 0x80,
  FPE_INTDIV_CODE = 1, FPE_INTOVF_CODE = 2, TRAP_TRACE_CODE = 2, BUS_ADRALN_CODE = 1,
  /* Index of the trap number in the general registers of mcontext_t,
   * which start after uc_flags, uc_link and the three words of uc_stack. */
  REG_TRAPNO_INDEX = 12, GREGS_WORD = 5
};

enum {
  TRAP_DIVIDE = 0, TRAP_DEBUG = 1, TRAP_BREAKPOINT = 3, TRAP_OVERFLOW = 4, TRAP_INVALID_OPCODE = 6,
  TRAP_PROTECTION = 13, TRAP_PAGE_FAULT = 14, TRAP_X87 = 16, TRAP_ALIGNMENT = 17
};

typedef struct {
  int si_signo;
  int si_errno;
  int si_code;
} signal_info;

typedef void (*info_handler)(int, signal_info*, void*);

typedef struct {
  info_handler handler; /* also sa_handler: the same word */
  u32 mask[32];         /* sigset_t of glibc: 1024 bits */
  int flags;
  void (*restorer)(void);
} signal_action;

int __sigaction(int signal, const signal_action* action, signal_action* old);
int open(const char* path, int flags, ...);
int read(int fd, void* buffer, u32 size);
int close(int fd);
int munmap(void* address, u32 size);

/* ---- trap numbers ---- */

static info_handler wrapped[SIGNAL_LIMIT];

static int TrapNumber(int signal, int code) {
  switch (signal) {
    case SIGNAL_SEGV: return code == SI_KERNEL_CODE ? TRAP_PROTECTION : TRAP_PAGE_FAULT;
    case SIGNAL_ILL: return TRAP_INVALID_OPCODE;
    case SIGNAL_FPE:
      if (code == FPE_INTDIV_CODE) return TRAP_DIVIDE;
      return code == FPE_INTOVF_CODE ? TRAP_OVERFLOW : TRAP_X87;
    case SIGNAL_TRAP: return code == TRAP_TRACE_CODE ? TRAP_DEBUG : TRAP_BREAKPOINT;
    case SIGNAL_BUS: return code == BUS_ADRALN_CODE ? TRAP_ALIGNMENT : TRAP_PAGE_FAULT;
    default: return -1;
  }
}

static void FillTrapNumber(int signal, signal_info* info, void* context) {
  int* trapno = (int*)context + GREGS_WORD + REG_TRAPNO_INDEX;
  if (*trapno == -1) *trapno = TrapNumber(signal, info->si_code);
  wrapped[signal](signal, info, context);
}

static int IsFaultSignal(int signal) {
  return signal == SIGNAL_SEGV || signal == SIGNAL_ILL || signal == SIGNAL_FPE || signal == SIGNAL_TRAP ||
         signal == SIGNAL_BUS;
}

static int IsRealHandler(info_handler handler) {
  /* SIG_DFL is 0, SIG_IGN 1, SIG_ERR -1. */
  return (u32)handler > 1u && (u32)handler != 0xffffffffu;
}

int sigaction(int signal, const signal_action* action, signal_action* old) {
  if (!IsFaultSignal(signal)) return __sigaction(signal, action, old);

  info_handler previous = wrapped[signal];
  int result;
  if (action && (action->flags & SA_SIGINFO_FLAG) && IsRealHandler(action->handler)) {
    signal_action substitute = *action;
    substitute.handler = FillTrapNumber;
    wrapped[signal] = action->handler;
    result = __sigaction(signal, &substitute, old);
    if (result != 0) wrapped[signal] = previous;
  } else {
    result = __sigaction(signal, action, old);
  }
  if (result == 0 && old && old->handler == FillTrapNumber) old->handler = previous;
  return result;
}

/* ---- address space ---- */

enum { UNIX_AREA_START = 0x68000000u, UNIX_AREA_END = 0x7f000000u };

static const char* ParseHex(const char* text, u32* value) {
  u32 result = 0;
  for (;; ++text) {
    char c = *text;
    if (c >= '0' && c <= '9') result = result * 16 + (u32)(c - '0');
    else if (c >= 'a' && c <= 'f') result = result * 16 + (u32)(c - 'a' + 10);
    else break;
  }
  *value = result;
  return text;
}

/* One line of /proc/self/maps: "start-end perms offset dev inode [name]".
 * Releases the part inside the Unix area of an unnamed inaccessible one. */
static void ReleaseIfReservation(const char* line, const char* end) {
  u32 start, stop, inode;
  const char* p = ParseHex(line, &start);
  if (*p != '-') return;
  p = ParseHex(p + 1, &stop);
  if (p + 5 > end || p[1] != '-' || p[2] != '-' || p[3] != '-' || p[4] != 'p') return;
  for (int field = 0; field < 3; ++field) { /* past perms, offset, dev */
    while (p < end && *p == ' ') ++p;
    while (p < end && *p != ' ') ++p;
  }
  while (p < end && *p == ' ') ++p;
  p = ParseHex(p, &inode);
  while (p < end && *p == ' ') ++p;
  if (inode != 0 || p != end) return; /* a file's, or named ([heap], [stack]) */
  if (start < UNIX_AREA_START) start = UNIX_AREA_START;
  if (stop > UNIX_AREA_END) stop = UNIX_AREA_END;
  if (start < stop) munmap((void*)start, stop - start);
}

__attribute__((constructor)) static void ReleaseImageReservation(void) {
  static char maps[1 << 16];
  int fd = open("/proc/self/maps", 0);
  if (fd < 0) return;
  u32 length = 0;
  int got;
  while (length < sizeof maps && (got = read(fd, maps + length, (u32)sizeof maps - length)) > 0) length += (u32)got;
  close(fd);
  /* Whole lines only: the file is read before anything is released. */
  const char* line = maps;
  for (u32 i = 0; i < length; ++i) {
    if (maps[i] != '\n') continue;
    ReleaseIfReservation(line, maps + i);
    line = maps + i + 1;
  }
}
