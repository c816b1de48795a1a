// Places the square by the fixed-function model-view and projection matrices.
void main()
{
    gl_Position = ftransform();
}
