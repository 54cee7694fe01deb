package vesper.test;

public class ThrowingConstructor {
    public ThrowingConstructor() {
        throw new IllegalArgumentException("refused to be made");
    }
}
