/* Two exports beside the standard PCRE API. Callers of the DLL cannot reach the
   C runtime the library was linked with, so locale changes and frees of memory
   the library allocated must happen on this side of the boundary. */
#include <locale.h>
#include "pcre.h"

const char *pcre_setlocale(int category, const char *locale)
{
  return setlocale(category, locale);
}

void pcre_free_ex(void *p)
{
  if (p) pcre_free(p);
}
