/* The floor of a whole run: only what listcheck must do when there is no
 * terminal. It writes the bytes of the plain report in one write and reads
 * one byte of standard input. */

#include <unistd.h>

static const char kReport[] =
    "                           A Lista-t\xC3\xADpus "
    "ellen\xC5\x91rz\xC3\xA9se\n"
    "\n"
    "A(z) 1. axi\xC3\xB3ma teljes\xC3\xBCl? = Igaz\n"
    "A(z) 2. axi\xC3\xB3ma teljes\xC3\xBCl? = Igaz\n"
    "A(z) 3. axi\xC3\xB3ma teljes\xC3\xBCl? = Igaz\n"
    "A(z) 5. axi\xC3\xB3ma teljes\xC3\xBCl? = Igaz\n";

int main(void) {
  char key;
  if (write(STDOUT_FILENO, kReport, sizeof kReport - 1) < 0) return 0;
  if (read(STDIN_FILENO, &key, 1) < 0) return 0;
  return 0;
}
