// Engine smoke program: exercises the engine foundation until the game's own entry exists.
#include <cstdio>

int main()
{
    std::puts("Veldmark engine smoke program: the game itself is not built yet.");
    return 0;
}
