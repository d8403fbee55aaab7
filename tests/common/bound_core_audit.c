// An engine whose core binds its own calls (linked with -Bsymbolic-functions, with protected
// visibility, or with LTO and no semantic interposition), simulated on the engine we have: run as
// LD_AUDIT, this library binds the engine core's own calls of the functions quorin's door answers
// to the core's own definitions, so that the program's exported ones are never reached from there.
// What other libraries (the engine's plugins) call is bound as before.
#define _GNU_SOURCE
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *const bound[] = {"module_need", "vlc_access_NewMRL", "config_GetUserDir"};
enum { boundCount = sizeof bound / sizeof bound[0] };
static uintptr_t coreCookie;
static uintptr_t coreOwn[boundCount];

unsigned int la_version(unsigned int version)
{
    return version < LAV_CURRENT ? version : LAV_CURRENT;
}

// The core's own definitions, read from its file's dynamic symbol table.
static void findOwnDefinitions(const struct link_map *map)
{
    const int fd = open(map->l_name, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < (off_t)sizeof(Elf64_Ehdr)) {
        if (fd >= 0)
            close(fd);
        return;
    }
    const unsigned char *file = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (file == MAP_FAILED)
        return;
    const Elf64_Ehdr *header = (const Elf64_Ehdr *)file;
    const Elf64_Shdr *sections = (const Elf64_Shdr *)(file + header->e_shoff);
    for (int s = 0; s < header->e_shnum; ++s) {
        if (sections[s].sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Sym *symbols = (const Elf64_Sym *)(file + sections[s].sh_offset);
        const char *names = (const char *)(file + sections[sections[s].sh_link].sh_offset);
        for (size_t i = 0; i < sections[s].sh_size / sizeof(Elf64_Sym); ++i) {
            for (int b = 0; b < boundCount; ++b) {
                if (symbols[i].st_shndx != SHN_UNDEF && strcmp(names + symbols[i].st_name, bound[b]) == 0)
                    coreOwn[b] = map->l_addr + symbols[i].st_value;
            }
        }
    }
    munmap((void *)file, (size_t)st.st_size);
}

unsigned int la_objopen(struct link_map *map, Lmid_t lmid, uintptr_t *cookie)
{
    (void)lmid;
    if (map->l_name && strstr(map->l_name, "/libvlccore.so")) {
        coreCookie = (uintptr_t)cookie;
        findOwnDefinitions(map);
    }
    return LA_FLG_BINDTO | LA_FLG_BINDFROM;
}

uintptr_t la_symbind64(Elf64_Sym *sym, unsigned int ndx, uintptr_t *refcook, uintptr_t *defcook,
    unsigned int *flags, const char *symname)
{
    (void)ndx;
    (void)defcook;
    (void)flags;
    if ((uintptr_t)refcook == coreCookie) {
        for (int b = 0; b < boundCount; ++b) {
            if (coreOwn[b] && strcmp(symname, bound[b]) == 0)
                return coreOwn[b];
        }
    }
    return sym->st_value;
}
