// Preloaded into the program by a test: when the program sets APP_WORK_DIR, appends the number of
// threads the process has at that moment to the file named by RW_SETENV_PROBE.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int thread_count(void) {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == NULL) return -1;
  int count = 0;
  for (struct dirent* entry; (entry = readdir(tasks)) != NULL;) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count;
}

int setenv(const char* name, const char* value, int overwrite) {
  // POSIX allows a data pointer to be copied into a function pointer; ISO C does not.
  int (*real_setenv)(const char*, const char*, int);
  void* found = dlsym(RTLD_NEXT, "setenv");
  memcpy(&real_setenv, &found, sizeof real_setenv);
  const char* record = getenv("RW_SETENV_PROBE");
  if (record != NULL && strcmp(name, "APP_WORK_DIR") == 0) {
    FILE* out = fopen(record, "a");
    if (out != NULL) {
      fprintf(out, "%d\n", thread_count());
      fclose(out);
    }
  }
  return real_setenv(name, value, overwrite);
}
