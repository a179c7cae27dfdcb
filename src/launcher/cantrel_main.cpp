// Cantrel, the console launcher of XFoil.
int main()
{
    return 0;
}
