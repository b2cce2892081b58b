package com.oxbirch.glimmerparlour.tests;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/** Scratch folders for the tests, removed with everything in them when the suite ends. */
final class Scratch {
    private static final List<Path> made = new ArrayList<>();

    private Scratch() {}

    static synchronized Path dir(String name) throws IOException {
        Path dir = Files.createTempDirectory("gp-java-" + name);
        made.add(dir);
        return dir;
    }

    static synchronized void removeAll() {
        for (Path dir : made) {
            try (Stream<Path> walk = Files.walk(dir)) {
                for (Path p : (Iterable<Path>) walk.sorted(Comparator.reverseOrder())::iterator) Files.deleteIfExists(p);
            } catch (IOException e) {
                System.out.println("cannot remove " + dir + ": " + e);
            }
        }
        made.clear();
    }
}
