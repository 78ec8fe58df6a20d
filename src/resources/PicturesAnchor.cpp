// Keeps the picture resource library non-empty.
namespace resources {
int picturesAnchor = 0;
}
