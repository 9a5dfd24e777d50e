// Stands in for a root requester and for "sudo": appends its whole argv to the file named by
// RAVAUDEUR_JOURNAL_DEMANDEUR in one write() (the count, then each argument, all NUL-terminated),
// so that records of processes running at once never mix.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* journal = std::getenv("RAVAUDEUR_JOURNAL_DEMANDEUR");
    if (!journal)
        return 3;
    std::string enregistrement = std::to_string(argc);
    enregistrement.push_back('\0');
    for (int i = 0; i < argc; ++i)
    {
        enregistrement += argv[i];
        enregistrement.push_back('\0');
    }
    const int fd = ::open(journal, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 3;
    const bool ecrit = ::write(fd, enregistrement.data(), enregistrement.size()) ==
                       static_cast<ssize_t>(enregistrement.size());
    ::close(fd);
    return ecrit ? 0 : 3;
}
